/*
 * Loads libcurl with dlopen and fills a table of function pointers through which it is then
 * called. Shared runs Open once per process, initialises curl through the new table and keeps
 * either that table or the error for later callers. Open fails as a whole if one symbol is
 * missing, so a table it returns has no null slot.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <optional>
#include <type_traits>

namespace platform::net {
namespace {

// dlerror clears its message when read, so this must run once per failure, before another dl call.
std::string LastLoaderError() {
    const char* reason = dlerror();
    return reason ? reason : "no reason given";
}

template <typename Function>
bool Bind(void* handle, const char* name, Function& slot) {
    static_assert(std::is_pointer_v<Function> && sizeof(Function) == sizeof(void*));
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        return false;
    }
    // Copying the bits avoids a cast from an object pointer to a function pointer, which C++
    // supports only conditionally; the assertion above guarantees equal sizes.
    std::memcpy(&slot, &symbol, sizeof(slot));
    return true;
}

}  // namespace

Result<const CurlLibrary*> CurlLibrary::Shared() {
    static std::once_flag once;
    static std::optional<Result<CurlLibrary>> library;
    // Concurrent callers block here until the first has finished, so the reads below need no lock.
    std::call_once(once, [] {
        library = Open(kFileName);
        if (!*library) {
            return;
        }
        if (CURLcode result = (*library)->globalInit(CURL_GLOBAL_DEFAULT); result != CURLE_OK) {
            // The message is built before the assignment replaces the table, so easyStrerror can
            // still be reached through it.
            library = Error{std::string("cannot initialise ") + kFileName + ": " +
                            (*library)->easyStrerror(result)};
        }
    });
    if (!*library) {
        return library->error();
    }
    // Points into the static above, so the caller must not free it.
    return &library->value();
}

Result<CurlLibrary> CurlLibrary::Open(const std::string& file) {
    // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
    // keeps curl's symbols out of later libraries' lookups.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        return Error{"cannot load " + file + ": " + LastLoaderError()};
    }
    CurlLibrary library;
    // The slot's type is the declaration's, so a name that does not match its slot fails to compile.
#define TARROWIN_CURL_BIND(slot, function)                             \
    if (!Bind<decltype(&function)>(handle, #function, library.slot)) { \
        std::string reason = LastLoaderError();                        \
        dlclose(handle);                                               \
        return Error{"cannot load " + file + ": " + reason};           \
    }
    // In each expansion the reason is saved before dlclose, which could replace the pending loader
    // message.
    TARROWIN_CURL_BIND(globalInit, curl_global_init)
    TARROWIN_CURL_BIND(free, curl_free)
    TARROWIN_CURL_BIND(easyInit, curl_easy_init)
    TARROWIN_CURL_BIND(easySetopt, curl_easy_setopt)
    TARROWIN_CURL_BIND(easyGetinfo, curl_easy_getinfo)
    TARROWIN_CURL_BIND(easyCleanup, curl_easy_cleanup)
    TARROWIN_CURL_BIND(easyStrerror, curl_easy_strerror)
    TARROWIN_CURL_BIND(multiInit, curl_multi_init)
    TARROWIN_CURL_BIND(multiSetopt, curl_multi_setopt)
    TARROWIN_CURL_BIND(multiAddHandle, curl_multi_add_handle)
    TARROWIN_CURL_BIND(multiRemoveHandle, curl_multi_remove_handle)
    TARROWIN_CURL_BIND(multiPerform, curl_multi_perform)
    TARROWIN_CURL_BIND(multiInfoRead, curl_multi_info_read)
    TARROWIN_CURL_BIND(multiPoll, curl_multi_poll)
    TARROWIN_CURL_BIND(multiWakeup, curl_multi_wakeup)
    TARROWIN_CURL_BIND(multiCleanup, curl_multi_cleanup)
    TARROWIN_CURL_BIND(slistAppend, curl_slist_append)
    TARROWIN_CURL_BIND(slistFreeAll, curl_slist_free_all)
    TARROWIN_CURL_BIND(url, curl_url)
    TARROWIN_CURL_BIND(urlSet, curl_url_set)
    TARROWIN_CURL_BIND(urlGet, curl_url_get)
    TARROWIN_CURL_BIND(urlCleanup, curl_url_cleanup)
#undef TARROWIN_CURL_BIND
    return library;
}

}  // namespace platform::net
