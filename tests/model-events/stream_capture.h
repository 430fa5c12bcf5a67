// What an event writes or prints, read back from a temporary stream.
#pragma once

#include <string>
#include <vector>

#include "MidiEvent.h"

std::vector<BYTE> Written(CMidiEvent& event);
std::string Printed(CMidiEvent& event);
