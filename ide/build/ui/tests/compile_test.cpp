#include "build_fixture.h"
