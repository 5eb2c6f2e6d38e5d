#include "expansion/entities.h"
