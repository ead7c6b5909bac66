/*
 * A plain record whose setters store a value and whose getters return it unchanged, with no
 * validation, locking or side effect. The string getters return references into the message, so
 * such a reference is usable only while the message lives, and its text changes when the matching
 * setter runs.
 */
#pragma once

#include "engine/base/Object.h"

#include <cstdint>
#include <string>

// One game call waiting in the RPC bridge's queue: the fields it sends and
// its bookkeeping (send time, serial id, whether it waits for its answer).
class qelMessage : public engine::Object {
public:
    // Autoreleased.
    static qelMessage* create();

    virtual double getSendTime() const { return m_fSendTime; }
    // The caller supplies the time; no clock is read here, and the value is 0 until set.
    virtual void setSendTime(double ms) { m_fSendTime = ms; }
    virtual std::uint64_t getSerialID() const { return m_uSerialID; }
    virtual void setSerialID(std::uint64_t id) { m_uSerialID = id; }
    virtual int getModuleID() const { return m_nModuleID; }
    virtual void setModuleID(int id) { m_nModuleID = id; }
    virtual std::int64_t getUID() const { return m_nUID; }
    // Starts at -1 where the other numbers start at 0, so an unset value differs from 0.
    virtual void setUID(std::int64_t uid) { m_nUID = uid; }
    virtual const std::string& getFuncName() const { return m_strFuncName; }
    virtual void setFuncName(const std::string& name) { m_strFuncName = name; }
    virtual const std::string& getObjName() const { return m_strObjName; }
    virtual void setObjName(const std::string& name) { m_strObjName = name; }
    virtual const std::string& getSessionID() const { return m_strSessionID; }
    virtual void setSessionID(const std::string& id) { m_strSessionID = id; }
    virtual const std::string& getData() const { return m_strData; }
    virtual void setData(const std::string& data) { m_strData = data; }
    virtual const std::string& getServiceMethod() const { return m_strServiceMethod; }
    virtual void setServiceMethod(const std::string& method) { m_strServiceMethod = method; }
    virtual bool getWaitingRespone() const { return m_bWaitingResponse; }
    // Code that calls or overrides this pair must keep the spelling Respone, although the field
    // behind it is spelled differently.
    virtual void setWaitingRespone(bool waiting) { m_bWaitingResponse = waiting; }

private:
    double m_fSendTime = 0;
    std::uint64_t m_uSerialID = 0;
    int m_nModuleID = 0;
    std::int64_t m_nUID = -1;
    std::string m_strFuncName;
    std::string m_strObjName;
    std::string m_strSessionID;
    std::string m_strData;
    std::string m_strServiceMethod;
    bool m_bWaitingResponse = false;
};
