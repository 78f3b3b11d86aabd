#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "OdbcBridgeCommonLib/BufferView.h"

namespace Quorix {

// A buffer the server binds to the driver in place of the client's: the
// driver writes into it (columns, output parameters) or reads from it (input
// parameters); its values travel in bound-value lists. Its address and that
// of its indicator stay fixed while the driver holds them (map nodes).
struct ServerBinding {
    std::int16_t inputOutputType = 0;  // parameters only
    std::int16_t cType = 0;
    std::size_t capacity = 0;  // bytes the driver may write or read
    std::vector<std::uint8_t> buffer;  // capacity and a little slack, never empty
    std::int64_t indicator = 0;

    // Sizes the buffer for the C type and the client's buffer length.
    void Allocate(std::int16_t type, std::int32_t bufferLength);

    // Fixed-length C types hold their own size whatever length the client
    // gave; the others hold the client's buffer length.
    static std::size_t CapacityFor(std::int16_t cType, std::int32_t bufferLength);
    // The bytes of the current value that travel: none for NULL; a character
    // value with its terminator when the buffer holds it; never more than the
    // buffer.
    std::size_t ValueLength() const;
};

// The next batch of a statement's rows, fetched while the client still
// reads the one it was sent: the whole reply frame (its first `length`
// bytes of `frame`; none when 0), and whether rows may follow it. The mutex
// is held while the batch is fetched, so every other request on the
// statement waits for the driver to be done with it.
struct RowsAhead {
    std::mutex mutex;
    std::vector<std::uint8_t> frame;
    std::size_t length = 0;
    bool more = false;
};

// What the server keeps of one statement besides the driver's handle.
struct ServerStatement {
    std::int32_t connectionId = 0;
    std::map<std::uint16_t, ServerBinding> columns;
    std::map<std::uint16_t, ServerBinding> parameters;
    RowsAhead ahead;

    // Writes the bound-value list of the columns, or of the output parameters.
    void WriteColumnValues(BufferView& view) const;
    void WriteOutputParameterValues(BufferView& view) const;
    // The largest row record a fetch can produce (for batching).
    std::size_t MaxRowRecordSize() const;
};

}  // namespace Quorix
