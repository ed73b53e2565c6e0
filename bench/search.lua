-- For every k from 1 to 60,000: the first of the numbers 0 .. 999 whose square is at least k,
-- found by a find that takes the test as a closure over k and stops at the first match; the
-- numbers found are summed. Exits with the sum mod 256.
local function find(test, list)
  for _, x in ipairs(list) do
    if test(x) then return x end
  end
  return 0
end

local numbers = {}
for i = 0, 999 do numbers[#numbers + 1] = i end
local acc = 0
for k = 1, 60000 do
  acc = acc + find(function(x) return x * x >= k end, numbers)
end
os.exit(acc % 256)
