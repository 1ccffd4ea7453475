/* The table of module formats libxmp's loader tries, for the browser build: the tune is a MOD,
 * so only the MOD loader is compiled in and listed. It takes the place of libxmp's own format.c,
 * whose table names every loader it has. */
#include "format.h"

extern const struct format_loader libxmp_loader_mod;

const struct format_loader* const format_loaders[] = {&libxmp_loader_mod, NULL};

static const char* format_names[] = {NULL, NULL};

const char* const* format_list(void) {
  format_names[0] = libxmp_loader_mod.name;
  return format_names;
}
