// An in-memory file system for tests: files with their contents and folders.
// Paths compare as given, except that a run of separators counts as one, as
// file systems take it.
#pragma once

#include "platform/Folders.h"

#include <map>
#include <set>
#include <string>

namespace platform::fake {

class FakeFolders : public Folders
{
public:
    std::string commonAppData() override { return m_commonAppData; }
    bool createFolders(const std::string& path) override;
    bool fileExists(const std::string& path) override { return m_files.count(normal(path)) > 0; }
    bool folderExists(const std::string& path) override
    {
        return m_folders.count(normal(path)) > 0;
    }
    bool readFile(const std::string& path, std::string& content) override;
    void writeFile(const std::string& path, const std::string& content) override;

    void setCommonAppData(const std::string& path) { m_commonAppData = path; }
    // Adds the file and its folders.
    void addFile(const std::string& path, const std::string& content = {});
    // Folders at or below this path can no longer be created, nor files written there.
    void refuseBelow(const std::string& path) { m_refused.insert(path); }
    const std::string* content(const std::string& path) const;
    const std::set<std::string>& folders() const { return m_folders; }

private:
    static std::string normal(const std::string& path);
    bool refused(const std::string& path) const;

    std::string m_commonAppData;
    std::map<std::string, std::string> m_files;
    std::set<std::string> m_folders;
    std::set<std::string> m_refused;
};

} // namespace platform::fake
