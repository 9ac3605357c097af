// The anonymous sign-in of this device to the online services.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "online/service_ports.hpp"
#include "platform/core/routine.hpp"

namespace varnel::online {

class Authentication {
  public:
    explicit Authentication(OnlineServices& services) : services_(services) {}

    // The identifier the sign-in service gave this device; empty before the first sign-in.
    const std::string& PlayerId() const { return playerId_; }

    // Initialises the services if they are not, then signs in unless signed in already. A call
    // while a sign-in is under way waits for that one and shares its outcome, so the first
    // sign-in and a repeated one never race. Fails with the service's failure.
    platform::Routine Login();

  private:
    struct Task {
        bool done = false;
        std::exception_ptr error;
    };
    platform::Routine Run(std::shared_ptr<Task> task);

    OnlineServices& services_;
    std::string playerId_;
    std::shared_ptr<Task> running_;
};

}  // namespace varnel::online
