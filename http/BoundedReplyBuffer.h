#pragma once
// Where the HTTP library writes a reply's body: it keeps the bytes up to a
// limit and fails the write that would pass it, so that the exchange ends
// there instead of a peer filling the scheduler's memory.

#include <cpprest/astreambuf.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Quorix::HttpClient {

class BoundedReplyBuffer : public concurrency::streams::details::streambuf_state_manager<uint8_t> {
public:
    explicit BoundedReplyBuffer(std::size_t limit);

    // The bytes received so far; the buffer is empty afterwards.
    std::string TakeBytes();

    bool can_seek() const override { return false; }
    bool has_size() const override { return false; }
    size_t buffer_size(std::ios_base::openmode) const override { return 0; }
    void set_buffer_size(size_t, std::ios_base::openmode) override { }
    size_t in_avail() const override { return 0; }
    pos_type getpos(std::ios_base::openmode) const override { return static_cast<pos_type>(traits::eof()); }
    pos_type seekpos(pos_type, std::ios_base::openmode) override { return static_cast<pos_type>(traits::eof()); }
    pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override
    {
        return static_cast<pos_type>(traits::eof());
    }
    bool acquire(uint8_t*&, size_t&) override { return false; }
    void release(uint8_t*, size_t) override { }

protected:
    pplx::task<int_type> _putc(uint8_t character) override;
    pplx::task<size_t> _putn(const uint8_t* bytes, size_t count) override;
    // Write only: nothing is ever read back through the stream.
    pplx::task<int_type> _bumpc() override { return pplx::task_from_result<int_type>(traits::eof()); }
    int_type _sbumpc() override { return traits::eof(); }
    pplx::task<int_type> _getc() override { return pplx::task_from_result<int_type>(traits::eof()); }
    int_type _sgetc() override { return traits::eof(); }
    pplx::task<int_type> _nextc() override { return pplx::task_from_result<int_type>(traits::eof()); }
    pplx::task<int_type> _ungetc() override { return pplx::task_from_result<int_type>(traits::eof()); }
    pplx::task<size_t> _getn(uint8_t*, size_t) override { return pplx::task_from_result<size_t>(0); }
    size_t _scopy(uint8_t*, size_t) override { return 0; }
    pplx::task<bool> _sync() override { return pplx::task_from_result(true); }
    uint8_t* _alloc(size_t) override { return nullptr; }
    void _commit(size_t) override { }

private:
    const std::size_t limit_;
    std::string bytes_;
};

}  // namespace Quorix::HttpClient
