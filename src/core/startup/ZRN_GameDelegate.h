#pragma once

#include "engine/base/Object.h"
#include "engine/director/Application.h"
#include "engine/director/KeypadDelegate.h"

#include <string>

// What every game of the framework needs from its application delegate:
// the main Lua state, the resource and search-path set-up, the start of
// the main script on the third logic step, pause and resume.
class ZRN_GameDelegate : public engine::Object, public engine::Application, public engine::KeypadDelegate {
public:
    ZRN_GameDelegate();
    ~ZRN_GameDelegate() override;

    // The one delegate.
    static ZRN_GameDelegate* m_pMe;
    // The main script has been started since launch or the last reset.
    static bool m_bHasCallLua;
    // Delegate updates since launch or the last reset, until the script starts.
    static int m_nUpdateCount;
    // The logic step on which the main script starts.
    static constexpr int kMainScriptStep = 3;

    // Per logic step (scheduled with priority 0).
    void update(float dt) override;

    bool launch() override;
    void enterBackground() override;
    void enterForeground() override;
    void onKeyBack() override {}
    void onKeyMenu() override {}
    virtual void exit();
    virtual bool isSetDeviceOrientation() { return m_bSetDeviceOrientation; }
    virtual void initLoadingScene();
    virtual void CallLua();
    virtual bool supportRetinaDisplay() { return true; }

    // Unpacks the package's assets again when the packaged "version.ini"
    // differs from the installed one; ends with initSearchPath.
    void checkUncompress();
    // Puts the external storage assets, the download folder and the
    // installed assets in front of the search paths.
    void initSearchPath();

    // The framework's half of the reset: a new main state, and the main
    // script again on the third logic step from now.
    static void ZRN_ResetApplication();

protected:
    // The framework's part of the launch.
    void frameworkLaunch();
    // Opens "assets/qelPackResPool.bin" with "assets" as its root.
    void openResourcePack();
    // The framework's part of the exit.
    void frameworkExit();

private:
    // Loads and runs one main-script candidate: 0 on success, 1 otherwise.
    int runMainScript(const char* name);

    bool m_bSetDeviceOrientation = false;
    std::string m_strCommandLine;
};
