// Built into every test program. The leak check at exit scans each thread's dynamic TLS blocks as the
// sanitizer recorded them from __tls_get_addr; a block of a library that was unloaded since (the GL driver's
// and the media libraries' helpers come and go) can leave a record with garbage bounds, and reading it kills
// the check ("Tracer caught signal 11"). Without the records the blocks are still scanned as what they are:
// heap memory that the thread's TLS points to.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
