// Sanitizer settings compiled into every test program, so a test behaves the same under ctest,
// a debugger or a shell without any environment to remember.
extern "C" {

const char *__asan_default_options()
{
    return "detect_leaks=1:detect_odr_violation=0:abort_on_error=0";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Allocations the platform libraries make once and keep for the life of the process.
const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libglib\n"
           "leak:libgobject\n"
           "leak:libQt6Gui\n"
           "leak:libQt6Qml\n"
           "leak:libQt6Quick\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libgallium\n";
}
}
