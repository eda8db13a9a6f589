// Loaded into the app with LD_PRELOAD (tour_compare.sh does): holds its first turn 3 s of real
// time, so that every start-up load has ended by the first drain whatever the build. Two
// builds then reach the menu at the same frame of the virtual clock, and their screenshots
// can be held side by side pixel for pixel.
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

static int calls;

int SDL_PollEvent(SDL_Event* e) {
    static int (*real)(SDL_Event*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_PollEvent");
    if (calls++ == 0) usleep(3000000);
    return real(e);
}
