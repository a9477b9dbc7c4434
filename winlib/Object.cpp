/*
 * Supplies the root class record that GetRuntimeClass returns unless overridden.
 */
#include "Object.h"

// Null factory, so CreateObject on this record returns null.
const CRuntimeClass CObject::classCObject = {"CObject", nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }
