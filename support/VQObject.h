#pragma once

// Root class of the support library: no data, a virtual destructor.
class VQObject
{
public:
    VQObject() {}
    virtual ~VQObject();
};
