#include "http/BoundedReplyBuffer.h"

#include <cpprest/http_msg.h>

#include <utility>

namespace Quorix::HttpClient {

BoundedReplyBuffer::BoundedReplyBuffer(std::size_t limit)
    : streambuf_state_manager<uint8_t>(std::ios_base::out), limit_(limit)
{
}

std::string BoundedReplyBuffer::TakeBytes()
{
    return std::exchange(bytes_, std::string());
}

pplx::task<BoundedReplyBuffer::int_type> BoundedReplyBuffer::_putc(uint8_t character)
{
    return _putn(&character, 1).then([character](size_t) { return static_cast<int_type>(character); });
}

pplx::task<size_t> BoundedReplyBuffer::_putn(const uint8_t* bytes, size_t count)
{
    if (count > limit_ - bytes_.size())
        return pplx::task_from_exception<size_t>(web::http::http_exception(
            "the reply's body is larger than the limit of " + std::to_string(limit_) + " bytes"));
    bytes_.append(reinterpret_cast<const char*>(bytes), count);
    return pplx::task_from_result(count);
}

}  // namespace Quorix::HttpClient
