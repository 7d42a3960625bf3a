/* The Windows programs' entry (linked with -municode): the system keeps the command line as
   UTF-16, and its ANSI form turns every letter outside the system's code page into '?', so that a
   path in a Russian or Japanese user's folder names no file. main gets the arguments as UTF-8,
   the form every path takes inside the programs (platform/platform.h). */
#include <stdlib.h>
#include <windows.h>

int main(int argc, char** argv);

int wmain(int argc, wchar_t** arguments) {
    char** argv = calloc((size_t)argc + 1, sizeof *argv);
    for (int i = 0; argv != NULL && i < argc; ++i) {
        int size = WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, NULL, 0, NULL, NULL);
        argv[i] = malloc(size > 0 ? (size_t)size : 1);
        if (argv[i] == NULL)
            return 1;
        argv[i][0] = '\0';
        WideCharToMultiByte(CP_UTF8, 0, arguments[i], -1, argv[i], size, NULL, NULL);
    }
    return argv != NULL ? main(argc, argv) : 1;
}
