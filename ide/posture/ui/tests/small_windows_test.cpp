#include "posture_fixture.h"
