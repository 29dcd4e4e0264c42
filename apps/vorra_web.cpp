// The board game in a web page: the same game on the web platform.
#include "PageMain.h"

int main()
{
    return apps::runInPage("vorra", game::run);
}
