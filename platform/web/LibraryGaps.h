// What the C++ library of Debian's emscripten (3.1.6, libc++ 14) lacks of C++20 and the show
// uses, added for the WebAssembly build only (forced in with -include). Same meaning as the
// standard's: make_unique_for_overwrite leaves the array uninitialised.
#pragma once

#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
template <class T>
    requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
}  // namespace std
#endif
