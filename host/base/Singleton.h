// The plain singleton base: one T per process, made the first time the type is used.
#pragma once

template <class T>
class Singleton {
public:
    static T& Instance() { return instance(); }
    static T& readOnlyInstance() { return instance(); }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static T& instance() {
        static T one;
        return one;
    }
};
