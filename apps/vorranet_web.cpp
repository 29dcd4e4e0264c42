// The game played in a room on a broker, in a web page (room.html): the
// desktop's vorranet on the web platform, whose broker is the server's
// WebSocket listener.
#include "PageMain.h"
#include "room/NetFlow.h"

int main()
{
    return apps::runInPage("vorranet", room::runNet);
}
