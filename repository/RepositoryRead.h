#pragma once

// How a reader that hands its rows to a caller ended. A caller that keeps
// failures of its own takes the access object's last failure only after
// Failed: after NoStatement nothing ran, and what the pool recorded is its
// own business.
enum class RepositoryRead {
    Read,
    NoStatement,
    Failed,
};
