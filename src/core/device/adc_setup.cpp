// The records are plain data; this unit only proves the header compiles on its own.
#include "device/adc_setup.h"
