// The sanitizer's defaults of the libFuzzer programs (ASAN_OPTIONS still overrides them): freed
// memory waits in a quarantine of 1 MB instead of 256 MB before it is handed out again. An input
// allocates and frees its memory within the run, so that with the large quarantine every input
// takes fresh pages from the system (page faults and their zeroing were some third of a reader's
// time); a use of memory freed within the same input is still reported.

extern "C" const char* __asan_default_options() { return "quarantine_size_mb=1"; }
