#include "http/ExchangeStop.h"

namespace Quorix::HttpClient {
namespace {

pplx::cancellation_token_source& StopSource()
{
    static pplx::cancellation_token_source source;
    return source;
}

}  // namespace

pplx::cancellation_token ExchangeStopToken()
{
    return StopSource().get_token();
}

void StopAllExchanges()
{
    StopSource().cancel();
}

}  // namespace Quorix::HttpClient
