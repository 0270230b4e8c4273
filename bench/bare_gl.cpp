// The floor under the game's memory: SDL2 and an OpenGL context in a window of the
// game's size that draws a few textured quads a frame and waits for events, as the
// game does, with nothing of the game. tools/measure-performance sets its peak
// resident memory beside the game's.
//   varnok_bare_gl [scale]    a 320x480 window times scale; ends at SIGTERM or close
#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    double scale = argc > 1 ? std::atof(argv[1]) : 1;
    int w = static_cast<int>(320 * scale), h = static_cast<int>(480 * scale);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_OPENGL);
    if (!window || !SDL_GL_CreateContext(window)) return 1;
    std::vector<unsigned char> texels(64 * 64 * 4, 200);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glOrtho(0, 320, 480, 0, -1, 1);
    for (;;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) return 0;
        glClear(GL_COLOR_BUFFER_BIT);
        for (int k = 0; k < 9; ++k) {
            float x = static_cast<float>(k % 3) * 70 + 50, y = static_cast<float>(k / 3) * 70 + 100;
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0), glVertex2f(x, y);
            glTexCoord2f(0, 1), glVertex2f(x, y + 64);
            glTexCoord2f(1, 1), glVertex2f(x + 64, y + 64);
            glTexCoord2f(1, 0), glVertex2f(x + 64, y);
            glEnd();
        }
        SDL_GL_SwapWindow(window);
        SDL_Delay(100);
    }
}
