#pragma once

namespace Quorix {

// The bridge server lives only as long as its client. The client hands it the
// read end of a pipe whose write end only the client holds; when the client
// ends, for whatever reason, the pipe reports end-of-file and the server
// exits at once. Returns false when `fd` is not such a pipe (the program was
// not started by a client).
bool EndWithClient(int fd);

}  // namespace Quorix
