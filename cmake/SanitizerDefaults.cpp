// The sanitizers' options in the KELVORA_SANITIZE build, compiled into every program of that build.

// The runtime calls these before the program starts, so they must not be instrumented themselves.
#define KELVORA_SANITIZER_HOOK extern "C" [[gnu::used, gnu::no_sanitize("address", "undefined")]] const char*

// The leak checker runs at exit; a finding ends the program with status 23 instead of its own.
KELVORA_SANITIZER_HOOK __asan_default_options() { return "detect_leaks=1:strict_string_checks=1"; }

// The system libraries' own leaks are listed, each with its reason, in the suppression file.
KELVORA_SANITIZER_HOOK __lsan_default_options() { return "suppressions=" KELVORA_LSAN_SUPPRESSIONS; }

KELVORA_SANITIZER_HOOK __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
