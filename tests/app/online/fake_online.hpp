// Two devices' doubles of the online services and the relay, for whole game scenes in one
// test: each table's doubles are made on its own scene, so frames decide when answers come.
#pragma once

#include <memory>

#include "tests/app/menu/menu_table.hpp"
#include "tests/online/fakes.hpp"

namespace varnel::app::testing {

namespace fakes = online::testing;

// The services doubles of two devices, made on each table's scene.
struct FakeOnline {
    fakes::FakeBackend backend;
    fakes::FakeRelay relay;
    std::unique_ptr<fakes::FakeServices> services[2];
    std::unique_ptr<fakes::FakeNetwork> network[2];

    MenuTable::WireOnline device(int i) {
        return [this, i](platform::Scene& scene, MenuSettings& settings) {
            services[i] = std::make_unique<fakes::FakeServices>(backend, scene.workQueue(),
                                                                i == 0 ? "A" : "B");
            network[i] = std::make_unique<fakes::FakeNetwork>(relay, scene.workQueue());
            settings.services = services[i].get();
            settings.network = network[i].get();
        };
    }
};

}  // namespace varnel::app::testing
