#pragma once

#include "engine/base/Object.h"

#include <cstdint>
#include <string>

// One entry of the update list: the file's path relative to the resource
// roots, its checksum and its name on the server.
class qelDownloadFileInfo : public engine::Object {
public:
    static qelDownloadFileInfo* create();

    virtual const std::string& getRelativeName() const { return m_relativeName; }
    virtual void setRelativeName(const std::string& name) { m_relativeName = name; }
    virtual std::uint32_t getCRCValue() const { return m_crc; }
    virtual void setCRCValue(std::uint32_t crc) { m_crc = crc; }
    virtual const std::string& getMD5Name() const { return m_md5Name; }
    virtual void setMD5Name(const std::string& name) { m_md5Name = name; }

    // The relative name's folder (up to its last "/") followed by the MD5
    // name: where the file lies under the server's base URL.
    std::string getDownloadName() const;

private:
    std::string m_relativeName;
    std::uint32_t m_crc = 0;
    std::string m_md5Name;
};
