#pragma once
// The names of the jobs of one job run, by job key: within a run a job's
// name does not change, so each is read from the repository once.

#include <cstdint>
#include <map>
#include <string>

class CQxlMetaCom;

class RunJobNames {
public:
    // The job's name (CQxlMetaCom::GetJobName); empty, with the access
    // object's last error text, when it cannot be read. A name that could
    // not be read is read again the next time.
    std::string Get(CQxlMetaCom& metaCom, std::int32_t jobKey);

private:
    std::map<std::int32_t, std::string> names_;
};
