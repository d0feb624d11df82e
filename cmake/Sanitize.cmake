# KELVORA_SANITIZE=ON: every program of the build runs under AddressSanitizer, UndefinedBehaviorSanitizer and
# the leak checker, and any report fails the program (and so its test).
#
# The sanitizers' options and the leak suppressions are compiled into each program (SanitizerDefaults.cpp)
# rather than passed in the environment: ctest, the end-to-end scripts and the child processes that the tests
# start all strip or rebuild the environment in their own ways, and a check that holds only where a variable
# happened to survive would hold by luck. Variables that are set still win over the compiled-in defaults.

set(KELVORA_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan-suppressions.txt)

add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
# The instrumentation defeats GCC's flow analysis, which then reports uninitialised reads inside the standard
# library (<regex>, std::function) that are not there; the plain build keeps the check.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-Wno-maybe-uninitialized)
endif()
add_link_options(-fsanitize=address,undefined)

# Adds the compiled-in defaults to every executable below `dir`; called once all targets exist.
function(kelvora_sanitize_executables dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
      set_property(SOURCE ${PROJECT_SOURCE_DIR}/cmake/SanitizerDefaults.cpp TARGET_DIRECTORY ${target}
                   APPEND PROPERTY COMPILE_DEFINITIONS KELVORA_LSAN_SUPPRESSIONS="${KELVORA_LSAN_SUPPRESSIONS}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    kelvora_sanitize_executables(${subdir})
  endforeach()
endfunction()
