# Cross-build for 64-bit Windows, the build that runs and is tested: Clang,
# which compiles it in little more than half the time GCC takes, over the
# mingw-w64 headers and the cross GCC's own C++ library, runtime and threads
# (posix model), the ones the 32-bit build links. Clang does not find that
# GCC by itself (its folder is named for the thread model, not a version),
# so its library folders are given here, with what GCC's code expects of the
# compiler: thread-local data through the runtime's emulation, type_info
# compared by name, and the threads library that GCC's driver adds.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QV_MINGW_TRIPLE x86_64-w64-mingw32)
execute_process(COMMAND ${QV_MINGW_TRIPLE}-gcc-posix -print-libgcc-file-name
                OUTPUT_VARIABLE qv_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
cmake_path(GET qv_libgcc PARENT_PATH qv_gcc)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${QV_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${QV_MINGW_TRIPLE})
set(CMAKE_SYSROOT /usr/${QV_MINGW_TRIPLE})
set(CMAKE_C_FLAGS_INIT "-femulated-tls")
set(qv_cxx ${qv_gcc}/include/c++)
set(CMAKE_CXX_FLAGS_INIT "-femulated-tls -isystem ${qv_cxx} -isystem ${qv_cxx}/${QV_MINGW_TRIPLE}")
string(APPEND CMAKE_CXX_FLAGS_INIT " -D__GXX_MERGED_TYPEINFO_NAMES=0 -D__GXX_TYPEINFO_EQUALITY_INLINE=0")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -L${qv_gcc} -B${qv_gcc} -lpthread")
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-common.cmake)
