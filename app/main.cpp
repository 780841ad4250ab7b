// Program entry.
#include "app/ProgramMain.h"

#include <malloc.h>

int main(int argc, char *argv[])
{
    // Decoder, encoder and composition threads each take an allocator arena of their own by default;
    // the frames they free then stay held per arena. Two arenas keep an export's peak memory near what
    // it uses, at no cost in speed.
    mallopt(M_ARENA_MAX, 2);
    return ProgramMain(argc, argv);
}
