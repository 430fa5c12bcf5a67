// The one export that TembrelDLLProbe.dll, the library built again for the
// memory test, adds to the library's own: what its pool of the model's
// objects holds in use.
#include <cstddef>

#include "MidiMemory.h"

extern "C" size_t PoolLiveObjects()
{
    return MidiLiveObjects();
}
