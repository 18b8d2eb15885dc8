// "zlib": compress and uncompress byte strings (zlib format) and their CRC-32.
#include <zlib.h>

#include <lua.hpp>
#include <string>

#include "engine/packages/PackageTexts.h"
#include "engine/packages/ScriptPackages.h"

namespace tern::lua {

namespace {

// Returns the number of results pushed, so that a caller can end with `return pushFailure(...)`
// and the script receives nil and the message.
int pushFailure(lua_State* L, const char* reason) {
    lua_pushnil(L);
    lua_pushfstring(L, texts::packages::kZlibFailed, reason);
    return 2;
}

// zlib.compress(data [, level 0..9]) -> compressed bytes.
int compress(lua_State* L) {
    size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    int level = static_cast<int>(luaL_optinteger(L, 2, Z_DEFAULT_COMPRESSION));
    // Z_DEFAULT_COMPRESSION is -1, so the range starts there to let an omitted level through; 10
    // is refused.
    if (level < Z_DEFAULT_COMPRESSION || level > Z_BEST_COMPRESSION) {
        return pushFailure(L, texts::packages::kZlibBadLevel);
    }
    // The bound covers the worst case, so compress2 has room even for data that grows. It then
    // overwrites size with the real length, and only that many bytes are pushed.
    uLongf size = compressBound(length);
    std::string output(size, '\0');
    int status = compress2(reinterpret_cast<Bytef*>(output.data()), &size,
                           reinterpret_cast<const Bytef*>(data), length, level);
    if (status != Z_OK) return pushFailure(L, zError(status));
    lua_pushlstring(L, output.data(), size);
    return 1;
}

// zlib.uncompress(data) -> the original bytes, or nil and a message for damaged data.
int uncompress(lua_State* L) {
    size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    std::string output;
    const char* failure = nullptr;
    {
        // Zeroed, so that the allocator fields are null and zlib uses its own allocators.
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK) return pushFailure(L, texts::packages::kZlibNoMemory);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream.avail_in = static_cast<uInt>(length);
        char chunk[16384];
        int status = Z_OK;
        // Each round yields at most one chunk, so 40000 original bytes take three: 16384, 16384
        // and 7232. Any status other than Z_OK ends the loop.
        while (status == Z_OK) {
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            status = inflate(&stream, Z_NO_FLUSH);
            output.append(chunk, sizeof chunk - stream.avail_out);
            // Cut-off or empty input leaves inflate with nothing to read before the stream's end.
            // That is reported as damaged data rather than as a buffer error.
            if (status == Z_BUF_ERROR && stream.avail_in == 0) status = Z_DATA_ERROR;
        }
        if (status != Z_STREAM_END) failure = stream.msg ? stream.msg : zError(status);
        inflateEnd(&stream);
    }
    if (failure) return pushFailure(L, failure);
    lua_pushlstring(L, output.data(), output.size());
    return 1;
}

// zlib.crc32(data) -> the CRC-32 as a number.
int crc32(lua_State* L) {
    size_t length = 0;
    const char* data = luaL_checklstring(L, 1, &length);
    uLong crc = ::crc32(0L, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(length));
    // A double holds every 32-bit value exactly, so the checksum arrives unrounded and is never
    // negative.
    lua_pushnumber(L, static_cast<lua_Number>(crc));
    return 1;
}

}  // namespace

int openZlibPackage(lua_State* L) {
    const luaL_Reg functions[] = {
        {"compress", compress}, {"uncompress", uncompress}, {"crc32", crc32}, {nullptr, nullptr}};
    lua_newtable(L);
    // With a null name the functions go into the table on top of the stack, and no global is made.
    luaL_register(L, nullptr, functions);
    lua_pushstring(L, zlibVersion());
    lua_setfield(L, -2, "version");
    return 1;
}

}  // namespace tern::lua
