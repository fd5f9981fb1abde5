#include "ApplicationState.h"

namespace Parameter {

ApplicationState& ApplicationState::Instance()
{
    static ApplicationState* state = new ApplicationState;  // lives as long as the program
    return *state;
}

void ApplicationState::announceLanguage() { emit languageChanged(); }

}  // namespace Parameter
