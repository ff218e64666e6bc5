// The screen writer the program instantiates.
#pragma once

#include "console/m_Output_Linux.h"

class TOutput : public TOutputLinux {
 public:
  using TOutputLinux::TOutputLinux;
};
