#pragma once
// The framework's listening socket: waits for connections on a local IPv4 address and
// hands each one over to a TCPSocket, which then runs as a connected client socket.
#include <QString>
#include <functional>
#include <memory>

namespace fw {

class TCPSocket;

class ServerSocket {
public:
    ServerSocket();
    ~ServerSocket();
    ServerSocket(const ServerSocket&) = delete;
    ServerSocket& operator=(const ServerSocket&) = delete;

    // Starts listening; port 0 takes any free port. False when the address cannot be used.
    bool Listen(const QString& address, int port = 0);
    bool IsListening() const;
    int Port() const;
    QString Address() const;
    // Stops listening and drops connections not taken yet.
    void StopListening();

    // Raised for every new connection; the handler takes it with Accept.
    std::function<void()> ConnectionAvailable;
    // Hands the oldest waiting connection to `socket` (which raises no Connected event: it
    // is connected already) and gives the peer's address. False when none waits.
    bool Accept(TCPSocket& socket, QString* peerAddress = nullptr);

private:
    class Server;
    std::unique_ptr<Server> server_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace fw
