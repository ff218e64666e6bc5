#include "console/m_Output.h"
