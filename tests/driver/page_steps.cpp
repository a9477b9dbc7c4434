// The pages' steps as a unit of their own (see page_steps.h).
#include "page_steps.h"
