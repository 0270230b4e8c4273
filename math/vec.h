#pragma once

// Plain value pairs: vec2 for drawing positions and sizes, ivec2 for grid cells and rectangles.
struct vec2 {
    float x = 0;
    float y = 0;

    constexpr vec2() = default;
    constexpr vec2(float x, float y) : x(x), y(y) {}

    vec2& operator+=(const vec2& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
};

struct ivec2 {
    int x = 0;
    int y = 0;

    constexpr ivec2() = default;
    constexpr ivec2(int x, int y) : x(x), y(y) {}
    constexpr bool operator==(const ivec2&) const = default;
};

constexpr ivec2 operator-(const ivec2& a, const ivec2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr ivec2 operator+(const ivec2& a, const ivec2& b) { return {a.x + b.x, a.y + b.y}; }
