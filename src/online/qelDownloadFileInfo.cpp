/*
 * Makes autoreleased entries and derives download names: "ui/a.png" with MD5 name "9c" gives
 * "ui/9c", "a.png" gives "9c".
 */
#include "src/online/qelDownloadFileInfo.h"

qelDownloadFileInfo* qelDownloadFileInfo::create() {
    auto* info = new qelDownloadFileInfo();
    info->autorelease();
    return info;
}

std::string qelDownloadFileInfo::getDownloadName() const {
    const std::size_t slash = m_relativeName.rfind('/');
    if (slash == std::string::npos) return m_md5Name;
    return m_relativeName.substr(0, slash + 1) + m_md5Name;
}
