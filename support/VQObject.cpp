/*
 * Gives VQObject its empty virtual destructor, defined out of line.
 */
#include "VQObject.h"

VQObject::~VQObject() {}
