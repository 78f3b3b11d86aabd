#pragma once
// Temporary folders, files and a recording event log for the scheduler's tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "scheduler/process/EventLog.h"

class TempFolder {
public:
    TempFolder()
    {
        char pattern[] = "/tmp/qx-sched-XXXXXX";
        if (mkdtemp(pattern))
            path_ = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    std::string Write(const std::string& name, const std::string& content, mode_t mode = 0644) const
    {
        std::string file = *this / name;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << content;
        chmod(file.c_str(), mode);
        return file;
    }

private:
    std::string path_;
};

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

struct RecordedEvent {
    std::string source;
    EventType type;
    int eventId;
    std::vector<std::string> strings;
};

class RecordingEventLog : public EventLog {
public:
    void Report(const std::string& source, EventType type, int eventId,
                const std::vector<std::string>& strings) override
    {
        events.push_back({source, type, eventId, strings});
    }
    std::vector<RecordedEvent> events;
};
