// The player reads AdPlug's song database through this pointer; the web build
// has none, as the desktop has none until a program loads one.
#include <adplug/adplug.h>

CAdPlugDatabase *CAdPlug::database = nullptr;
