/* Says how wide its pointers are: "32-bit" from the i686 build, "64-bit" from the x86_64 one. */
#include <stdio.h>

int main(void)
{
    printf("%u-bit\n", (unsigned)(sizeof(void*) * 8));
    return 0;
}
