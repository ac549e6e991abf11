/*
 * Tests a TCP port with a non-blocking connect that poll waits on for at most the time limit. It
 * then reads the socket's pending error to tell a completed connection from a refused one.
 */
#include "HostReachability.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

bool HostAnswers(const QString& host, int port, int timeoutMs)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Only an IPv4 address in dotted form is accepted. A host name fails here and counts as no
    // answer.
    if (inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr) != 1)
        return false;

    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool answered = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        answered = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int ready;
        do {
            ready = poll(&p, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        // A timeout returns 0 and leaves answered false.
        if (ready == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            answered = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    close(fd);
    return answered;
}
