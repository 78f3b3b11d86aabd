#pragma once
// What a job run's tasks read from the repository that cannot change within
// the run: the names of its jobs and its connections (each row with its
// targets). The job thread keeps them for its run only, so each is read once
// per run and a new run reads them afresh. What could not be read is read
// again the next time it is asked for.

#include <cstdint>
#include <map>
#include <string>

#include "repository/structQxlConnection.h"

class CQxlMetaCom;

class JobRunReads {
public:
    // The job's name (CQxlMetaCom::GetJobName); empty, with the access
    // object's last error text, when it cannot be read.
    std::string JobName(CQxlMetaCom& metaCom, std::int32_t jobKey);

    // CQxlMetaCom::GetConnection for a record that names its connection by
    // key, or by neither key nor name (the data warehouse connection); a
    // record that names it by name alone is read each time.
    bool Connection(CQxlMetaCom& metaCom, structQxlConnection& connection);

private:
    std::map<std::int32_t, std::string> jobNames_;
    std::map<std::int32_t, structQxlConnection> connections_;
};
