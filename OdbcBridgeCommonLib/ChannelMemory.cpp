/*
 * Sets up, guards and tears down a POSIX shared memory object that holds a control block and one
 * frame buffer. Create sizes the object and initialises its semaphores; Open checks what it finds,
 * maps it and removes the name. Both sides must pass the same capacity, because Open compares the
 * exact size. Afterwards each side posts one semaphore and waits on the other, and closing is a
 * flag followed by a request post. A mapping has one owner in each process, and moves hand it
 * over.
 */
#include "OdbcBridgeCommonLib/ChannelMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <stdexcept>
#include <utility>

namespace Quorix {

namespace {

constexpr const char* kNamePrefix = "/QxOdbcShm_";
constexpr std::size_t kRandomBytes = 16;
// The frame buffer starts here; ControlBlock() asserts at compile time that the control block fits
// in front of it.
constexpr std::size_t kDataOffset = 128;

ChannelError SystemError(const std::string& text, int error)
{
    return ChannelError(text, error);
}

// Turns the timeout into one absolute deadline, so retries after a signal do not lengthen the
// wait. The monotonic clock keeps changes to the wall time from affecting it.
bool WaitOn(sem_t* semaphore, std::chrono::milliseconds timeout)
{
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const auto ms = timeout.count();
    deadline.tv_sec += ms / 1000;
    deadline.tv_nsec += (ms % 1000) * 1000000;
    // sem_clockwait rejects a nanosecond part of a full second or more. At 10.7 s with a 1500 ms
    // timeout the sums are 11 s and 1,200,000,000 ns, which become 12 s and 200,000,000 ns. One
    // carry is enough, as both parts added were below a second.
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000;
    }
    for (;;) {
        if (sem_clockwait(semaphore, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno == ETIMEDOUT)
            return false;
        throw SystemError("Error waiting for response: ", errno);
    }
}

}  // namespace

// The cast prints a negative code as a large unsigned number, while code() keeps the sign.
ChannelError::ChannelError(const std::string& text, int code)
    : std::runtime_error(text + std::to_string(static_cast<unsigned>(code))), code_(code)
{
}

// Both processes lay this struct over the start of the mapping, so they must agree on its layout.
struct ChannelMemory::Control {
    sem_t request;
    sem_t response;
    std::atomic<std::uint32_t> clientClosed;
};

std::string ChannelMemory::NewName()
{
    unsigned char random[kRandomBytes];
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked for or be interrupted, so the loop continues
    // from what it has.
    while (got < sizeof random) {
        const ssize_t n = getrandom(random + got, sizeof random - got, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw SystemError("Unable to create a channel name: ", errno);
        }
        got += static_cast<std::size_t>(n);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = kNamePrefix;
    // High half first: 0xa7 becomes "a7", and 16 bytes give 32 digits.
    for (unsigned char byte : random) {
        name.push_back(kHex[byte >> 4]);
        name.push_back(kHex[byte & 15]);
    }
    return name;
}

bool ChannelMemory::IsChannelName(const std::string& name)
{
    const std::string prefix = kNamePrefix;
    // The exact length is 11 + 32 = 43 characters; the loop then needs to check only the digits,
    // and capital letters are refused.
    if (name.size() != prefix.size() + 2 * kRandomBytes || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

ChannelMemory ChannelMemory::Create(const std::string& name, std::uint32_t capacity)
{
    const std::size_t size = kDataOffset + capacity;
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        throw SystemError("Unable to create/open file mapping object for thread: ", errno);
    // A new object has length zero, and touching mapped pages beyond its end would raise SIGBUS.
    if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
        // Saved first, because close and shm_unlink may overwrite errno.
        const int error = errno;
        close(fd);
        shm_unlink(name.c_str());
        throw SystemError("Unable to create/open file mapping object for thread: ", error);
    }
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int mapError = errno;
    // The mapping keeps the object alive without the descriptor.
    close(fd);
    if (mapping == MAP_FAILED) {
        shm_unlink(name.c_str());
        throw SystemError("Unable to map view of file mapping object for thread: ", mapError);
    }
    // Takes ownership before the semaphores are set up, so that a throw below unmaps the memory
    // and removes the name through the destructor.
    ChannelMemory channel(name, mapping, size, capacity, true);
    Control* control = channel.ControlBlock();
    // The second argument shares the semaphore between processes; the initial 0 makes the first
    // wait block until a post.
    if (sem_init(&control->request, 1, 0) != 0)
        throw SystemError("Unable to create/open thread management request event: ", errno);
    if (sem_init(&control->response, 1, 0) != 0)
        throw SystemError("Unable to create/open thread management response event: ", errno);
    new (&control->clientClosed) std::atomic<std::uint32_t>(0);
    return channel;
}

ChannelMemory ChannelMemory::Open(const std::string& name, std::uint32_t capacity)
{
    if (!IsChannelName(name))
        throw ChannelError("Refusing to open a channel of unexpected name: ", EINVAL);
    const std::size_t size = kDataOffset + capacity;
    const int fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0)
        throw SystemError("Unable to create/open file mapping object for thread: ", errno);
    struct stat status { };
    // Inspects the open descriptor, not the name, so the checks apply to the very object that gets
    // mapped. For a thread channel the size must be 128 + 16777216 = 16777344 bytes.
    if (fstat(fd, &status) != 0 || status.st_uid != geteuid() || (status.st_mode & 0777) != 0600 ||
        static_cast<std::size_t>(status.st_size) != size) {
        close(fd);
        throw ChannelError("Refusing to open a channel that is not private to this user or has the wrong size: ",
                           EPERM);
    }
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int mapError = errno;
    close(fd);
    if (mapping == MAP_FAILED)
        throw SystemError("Unable to map view of file mapping object for thread: ", mapError);
    // Both sides hold the object now; its name has done its work.
    shm_unlink(name.c_str());
    return ChannelMemory(name, mapping, size, capacity, false);
}

ChannelMemory::ChannelMemory(std::string name, void* mapping, std::size_t mappingSize, std::uint32_t capacity,
                             bool creator)
    : name_(std::move(name)), mapping_(mapping), mappingSize_(mappingSize),
      data_(static_cast<std::uint8_t*>(mapping) + kDataOffset), capacity_(capacity), creator_(creator)
{
}

// The default member initialisers leave mapping_ null, so the Release() inside the assignment has
// nothing to free.
ChannelMemory::ChannelMemory(ChannelMemory&& other) noexcept
{
    *this = std::move(other);
}

ChannelMemory& ChannelMemory::operator=(ChannelMemory&& other) noexcept
{
    // Without this test a self-move would unmap the memory still in use.
    if (this != &other) {
        Release();
        name_ = std::move(other.name_);
        // The null pointer marks the source as empty, so its destructor does not unmap the same
        // memory again.
        mapping_ = std::exchange(other.mapping_, nullptr);
        mappingSize_ = std::exchange(other.mappingSize_, 0);
        data_ = std::exchange(other.data_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        creator_ = std::exchange(other.creator_, false);
    }
    return *this;
}

ChannelMemory::~ChannelMemory()
{
    Release();
}

void ChannelMemory::Release() noexcept
{
    if (mapping_ == nullptr)
        return;
    // The semaphores live in the shared object and stay valid for the other
    // side; only this process's mapping goes.
    munmap(mapping_, mappingSize_);
    mapping_ = nullptr;
    data_ = nullptr;
    if (creator_)
        shm_unlink(name_.c_str());  // gone already (ENOENT) once a server opened it
}

ChannelMemory::Control* ChannelMemory::ControlBlock() const
{
    static_assert(sizeof(Control) <= kDataOffset);
    return static_cast<Control*>(mapping_);
}

// A semaphore counts, so a post made before the other side waits is not lost.
void ChannelMemory::PostRequest()
{
    sem_post(&ControlBlock()->request);
}
void ChannelMemory::PostResponse()
{
    sem_post(&ControlBlock()->response);
}
bool ChannelMemory::WaitRequest(std::chrono::milliseconds timeout)
{
    return WaitOn(&ControlBlock()->request, timeout);
}
bool ChannelMemory::WaitResponse(std::chrono::milliseconds timeout)
{
    return WaitOn(&ControlBlock()->response, timeout);
}

void ChannelMemory::MarkClientClosed()
{
    // The flag is set before the post, so a thread woken by that post sees it. The wake-up looks
    // like an ordinary request, so the woken side has to ask ClientClosed() to tell them apart.
    ControlBlock()->clientClosed.store(1, std::memory_order_release);
    PostRequest();
}

bool ChannelMemory::ClientClosed() const
{
    return ControlBlock()->clientClosed.load(std::memory_order_acquire) != 0;
}

}  // namespace Quorix
