#pragma once

// Told once the engine has started (window, device and renderer exist) and once
// before it shuts down.
class bV_ApplicationListener
{
public:
    virtual ~bV_ApplicationListener() = default;
    virtual void AfterInit() {}
    virtual void BeforeShutdown() {}
};
