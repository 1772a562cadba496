#pragma once

// Told once the engine has started (window, device and renderer exist) and once
// before it shuts down.
class bV_ApplicationListener
{
public:
    // Leaves the engine's lists, so that no walk reaches a destroyed listener.
    virtual ~bV_ApplicationListener();
    virtual void AfterInit() {}
    virtual void BeforeShutdown() {}
};
