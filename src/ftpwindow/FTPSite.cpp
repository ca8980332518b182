/*
 * Supplies the chosen site's connection fields and turns typed port text into a usable number.
 */
#include "ftpwindow/FTPSite.h"

#include "core/App.h"
#include "framework/base/Text.h"

#include <cmath>

FTPSite FTPSite::Chosen() {
    const VemarixApp& app = App();
    return {app.PPbase_BaseUrl, app.PPBase_User, app.PPBase_Password, app.PPBase_Port, app.PPBase_Directory};
}

bool FTPSite::PortNumber(int& number) const {
    const double value = std::trunc(fw::Val(port));
    if (value == 0) {
        number = 21;
        return true;
    }
    // Tested while still a double, since converting a value too large for int is undefined.
    if (value < 1 || value > 65535) return false;
    number = int(value);
    return true;
}
