#pragma once
// The functions of the Oracle Call Interface that a direct-path load calls,
// taken from the Oracle client library at run time: the build does not link
// it, and a scheduler without it loads row by row.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Oci {

// Return codes: anything but Success and SuccessWithInfo is a failure.
using Status = std::int32_t;
inline constexpr Status Success = 0;
inline constexpr Status SuccessWithInfo = 1;
inline bool Succeeded(Status status)
{
    return status == Success || status == SuccessWithInfo;
}

// Environment mode.
inline constexpr std::uint32_t Threaded = 1;
// Character set of the client's texts: UTF-8.
inline constexpr std::uint16_t Utf8CharacterSet = 873;
// Handle types.
inline constexpr std::uint32_t EnvironmentHandle = 1;
inline constexpr std::uint32_t ErrorHandle = 2;
inline constexpr std::uint32_t ServiceContextHandle = 3;
inline constexpr std::uint32_t ServerHandle = 8;
inline constexpr std::uint32_t SessionHandle = 9;
inline constexpr std::uint32_t DirectPathContextHandle = 14;
inline constexpr std::uint32_t ColumnArrayHandle = 15;
inline constexpr std::uint32_t StreamHandle = 16;
// Descriptor type of a parameter.
inline constexpr std::uint32_t ParameterDescriptor = 53;
// Attributes.
inline constexpr std::uint32_t DataSizeAttribute = 1;
inline constexpr std::uint32_t DataTypeAttribute = 2;
inline constexpr std::uint32_t NameAttribute = 4;
inline constexpr std::uint32_t PrecisionAttribute = 5;
inline constexpr std::uint32_t ScaleAttribute = 6;
inline constexpr std::uint32_t ServerAttribute = 6;
inline constexpr std::uint32_t SessionAttribute = 7;
inline constexpr std::uint32_t SchemaNameAttribute = 9;
inline constexpr std::uint32_t UserNameAttribute = 22;
inline constexpr std::uint32_t PasswordAttribute = 23;
inline constexpr std::uint32_t DateFormatAttribute = 75;
inline constexpr std::uint32_t BufferSizeAttribute = 77;
inline constexpr std::uint32_t RowCountAttribute = 81;
inline constexpr std::uint32_t ColumnCountAttribute = 102;
inline constexpr std::uint32_t ColumnListAttribute = 103;
// Credentials of a database logon.
inline constexpr std::uint32_t DatabaseCredentials = 1;
// External data type: character data.
inline constexpr std::uint16_t CharacterData = 1;
// Column-array entry flags.
inline constexpr std::uint8_t EntryComplete = 0;
inline constexpr std::uint8_t EntryNull = 1;

// The functions, as the library exports them.
struct Functions {
    Status (*EnvNlsCreate)(void** environment, std::uint32_t mode, void* context,
                           void* (*allocate)(void* context, std::size_t size),
                           void* (*reallocate)(void* context, void* memory, std::size_t size),
                           void (*release)(void* context, void* memory), std::size_t extraMemory, void** userMemory,
                           std::uint16_t characterSet, std::uint16_t nationalCharacterSet);
    Status (*HandleAlloc)(const void* parent, void** handle, std::uint32_t type, std::size_t extraMemory,
                          void** userMemory);
    Status (*HandleFree)(void* handle, std::uint32_t type);
    Status (*ServerAttach)(void* server, void* error, const unsigned char* service, std::int32_t serviceLength,
                           std::uint32_t mode);
    Status (*ServerDetach)(void* server, void* error, std::uint32_t mode);
    Status (*AttrSet)(void* handle, std::uint32_t handleType, void* value, std::uint32_t size, std::uint32_t attribute,
                      void* error);
    Status (*AttrGet)(const void* handle, std::uint32_t handleType, void* value, std::uint32_t* size,
                      std::uint32_t attribute, void* error);
    Status (*SessionBegin)(void* serviceContext, void* error, void* session, std::uint32_t credentials,
                           std::uint32_t mode);
    Status (*SessionEnd)(void* serviceContext, void* error, void* session, std::uint32_t mode);
    Status (*ParamGet)(const void* handle, std::uint32_t handleType, void* error, void** descriptor,
                       std::uint32_t position);
    Status (*DescriptorFree)(void* descriptor, std::uint32_t type);
    Status (*DirPathPrepare)(void* context, void* serviceContext, void* error);
    Status (*DirPathColArrayReset)(void* columnArray, void* error);
    Status (*DirPathStreamReset)(void* stream, void* error);
    Status (*DirPathColArrayEntrySet)(void* columnArray, void* error, std::uint32_t row, std::uint16_t column,
                                      unsigned char* value, std::uint32_t length, std::uint8_t flag);
    Status (*DirPathColArrayToStream)(void* columnArray, void* context, void* stream, void* error, std::uint32_t rows,
                                      std::uint32_t rowOffset);
    Status (*DirPathLoadStream)(void* context, void* stream, void* error);
    Status (*DirPathFinish)(void* context, void* error);
    Status (*ErrorGet)(void* handle, std::uint32_t record, unsigned char* sqlState, std::int32_t* errorCode,
                       unsigned char* text, std::uint32_t textSize, std::uint32_t handleType);
};

// The functions of the library; nullptr, with the reason in error, when the
// library cannot be loaded or lacks one of them.
const Functions* LoadFunctions(const std::string& library, std::string& error);

}  // namespace Oci
