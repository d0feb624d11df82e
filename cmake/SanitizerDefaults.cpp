// The sanitizers' options in the KELVORA_SANITIZE build, compiled into every program of that build.

// The runtime calls these before the program starts, so they must not be instrumented themselves.
#define KELVORA_SANITIZER_HOOK extern "C" [[gnu::used, gnu::no_sanitize("address", "undefined")]] const char*

// The leak checker runs at exit; a finding ends the program with status 1 instead of its own. Allocations are
// traced through the system libraries' frames (which the fast unwinder cannot follow), so that a suppression can
// name the library function that leaks instead of the whole library, which would hide a leak of ours made
// through it; it roughly doubles the time of a sanitized run.
KELVORA_SANITIZER_HOOK __asan_default_options() {
    return "detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=64";
}

// The system libraries' own leaks are listed, each with its reason, in the suppression file. The list of the
// suppressions used is not printed: the tests compare what the game writes on standard error.
KELVORA_SANITIZER_HOOK __lsan_default_options() {
    return "suppressions=" KELVORA_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

KELVORA_SANITIZER_HOOK __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
