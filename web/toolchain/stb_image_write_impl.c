/* The PNG writer's code: the desktop links Debian's libstb, the wasm build
   compiles the same header's implementation. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
